// The door program. (Placeholder until the door's start-up lands.)
int main() { return 0; }
