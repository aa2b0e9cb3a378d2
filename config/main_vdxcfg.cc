// The configuration program. (Placeholder until the program shell lands.)
int main() { return 0; }
