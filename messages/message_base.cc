#include "messages/message_base.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/debug_log.h"
#include "platform/door_strings.h"
#include "platform/file_system.h"

namespace vdx {
namespace {

constexpr uint32_t kCounterMax = 65535;
// A message of the door's holds at most 211 lines of 80 characters: 67 text blocks.
constexpr uint16_t kMostBlocksOfOurs = 128;


// A post that failed at a step: the run-time error, the result naming the file.
Status Failed(PostResult result, IoError error) {
  return Status::IoFailure(error, {}).WithDetail(result);
}

}  // namespace

// One of the five files, open for reading and writing and denying nobody. Every access the
// poster makes to the base goes through here.
class HudsonBaseWriter::BaseFile {
 public:
  IoError Open(FileSystem& files, const std::string& path) {
    return files.Open(path, OpenMode::kReadWrite, &file_);
  }

  IoError ReadAt(uint64_t offset, size_t size, std::string* out) {
    out->assign(size, '\0');
    return file_->ReadExactAt(offset, out->data(), size);
  }
  IoError WriteAt(uint64_t offset, std::string_view data) { return file_->WriteAt(offset, data); }
  IoError Size(uint64_t* size) { return file_->Size(size); }
  IoError Truncate(uint64_t size) { return file_->Truncate(size); }
  // The whole records the file holds.
  IoError RecordCount(size_t record_size, uint64_t* count) {
    uint64_t size = 0;
    const IoError e = Size(&size);
    *count = size / record_size;
    return e;
  }

  // A write lock on the byte range that belongs to this open (an open-file-description
  // lock): it conflicts with every other open's lock, in this process or another, and with
  // the classic record locks other programs take. Never waits.
  bool TryLock(uint64_t offset, uint64_t length) { return file_->TryLock(offset, length); }
  void Unlock(uint64_t offset, uint64_t length) { file_->Unlock(offset, length); }

 private:
  std::unique_ptr<OpenFile> file_;
};

namespace {

using BaseFile = HudsonBaseWriter::BaseFile;

// The five files in the order they are checked and opened, with the result that names each.
struct BaseFileName {
  const char* name;
  PostResult result;
};
constexpr BaseFileName kBaseFiles[] = {
    {kMsgInfoFileName, kPostMsgInfo}, {kMsgIdxFileName, kPostMsgIdx},
    {kMsgHdrFileName, kPostMsgHdr},   {kMsgTxtFileName, kPostMsgTxt},
    {kMsgToIdxFileName, kPostMsgToIdx},
};

// Cuts every file a post has lengthened back to where the post began writing in it, unless
// the post was completed.
class CutBack {
 public:
  ~CutBack() {
    if (done_) return;
    for (auto [file, size] : marks_) file->Truncate(size);
  }
  // The post is about to write into file from size on.
  void Mark(BaseFile& file, uint64_t size) { marks_.push_back({&file, size}); }
  void Done() { done_ = true; }

 private:
  std::vector<std::pair<BaseFile*, uint64_t>> marks_;
  bool done_ = false;
};

}  // namespace

std::string JoinedText(const MessageLines& lines, int last_line) {
  std::string text;
  for (int i = 0; i <= std::clamp(last_line, 0, kMessageLines - 1); ++i) text += lines[i];
  return text;
}

HudsonBaseWriter::HudsonBaseWriter(FileSystem& files, std::string_view directory,
                                     DebugLog& debug)
    : files_(files), dir_(directory), debug_(debug) {}

HudsonBaseWriter::~HudsonBaseWriter() { Release(); }

Status HudsonBaseWriter::Refuse(PostResult result, std::string reason) {
  debug_.Log("Refused: " + reason);
  return Status::Damaged(std::move(reason)).WithDetail(result);
}

Status HudsonBaseWriter::Lock(bool bbs_recognised, const LockWait& wait) {
  debug_.Log("Message Base Location : " + dir_);
  if (!bbs_recognised) return Status::NotFound({}).WithDetail(kPostBbsUnknown);
  for (const BaseFileName& file : kBaseFiles) {
    if (!files_.FileExists(dir_ + file.name)) {
      debug_.Log(std::string(file.name) + " not found");
      return Status::NotFound({}).WithDetail(file.result);
    }
  }

  info_ = std::make_unique<BaseFile>();
  if (const IoError e = info_->Open(files_, dir_ + kMsgInfoFileName); e != kIoOk) {
    debug_.Log("Error " + NumberText(e) + " Opening MsgInfo.BBS");
    info_.reset();
    return Failed(kPostMsgInfo, e);
  }
  debug_.Log("Locking Message Base");
  debug_.Log("Locking File");
  bool locked = false;
  const int tries = TakeLock(
      [this] { return info_->TryLock(kMessageBaseLockOffset, kMessageBaseLockLength); }, wait,
      &locked);
  // The first try was refused.
  if (tries > 1 || !locked) debug_.Log("Returned " + NumberText(kIoLockViolation));
  if (!locked) {
    if (tries > 1) debug_.Log("Lock not taken in " + UnsignedText(tries) + " tries");
    info_.reset();
    return Failed(kPostLocked, kIoLockViolation);
  }
  // From here until the lock is let go the debug log is only gathered.
  locked_ = true;
  debug_.Gather();
  debug_.Log("Returned 0");
  if (tries > 1) debug_.Log("Lock taken after " + UnsignedText(tries) + " tries");

  debug_.Log("Assigning and Opening Message Base Files");
  std::unique_ptr<BaseFile>* const others[] = {&idx_, &hdr_, &txt_, &to_idx_};
  for (size_t i = 0; i < std::size(others); ++i) {
    const BaseFileName& file = kBaseFiles[i + 1];
    *others[i] = std::make_unique<BaseFile>();
    if (const IoError e = (*others[i])->Open(files_, dir_ + file.name); e != kIoOk) {
      debug_.Log("Error " + NumberText(e) + " Opening " + file.name);
      Release();
      return Failed(file.result, e);
    }
  }
  return Status::Ok();
}

Status HudsonBaseWriter::Post(MsgHdrRecord& header, std::string_view text) {
  if (!locked_) return Failed(kPostMsgInfo, kIoFileNotOpen);
  if (header.Board < 1 || header.Board > kMessageBoards) {
    return Refuse(kPostMsgInfo, "the message's board " + NumberText(header.Board) +
                                    " is not 1-200");
  }
  // A failing step logs its error and returns its result; what the post wrote is cut back as
  // the CutBack goes out of scope.
  const auto fail = [this](PostResult result, IoError error, std::string_view step) {
    debug_.Log("Error " + NumberText(error) + std::string(step));
    return Failed(result, error);
  };

  std::string bytes;
  if (const IoError e = info_->ReadAt(0, MsgInfoRecord::kSize, &bytes); e != kIoOk) {
    Status failed = fail(kPostMsgInfo, e, " Reading MsgInfo.BBS");
    return e == kIoReadPastEnd
               ? Refuse(kPostMsgInfo, "MSGINFO.BBS is shorter than its record: the base is damaged")
               : std::move(failed);
  }
  const MsgInfoRecord old_info = MsgInfoRecord::Decode(bytes);
  uint64_t hdr_count = 0, idx_count = 0, to_idx_count = 0, txt_count = 0;
  if (const IoError e = hdr_->RecordCount(MsgHdrRecord::kSize, &hdr_count); e != kIoOk) {
    return fail(kPostMsgHdr, e, " Seeking MsgHdr(2)");
  }
  if (const IoError e = idx_->RecordCount(MsgIdxRecord::kSize, &idx_count); e != kIoOk) {
    return fail(kPostMsgIdx, e, " Seeking MsgIdx(1)");
  }
  if (const IoError e = to_idx_->RecordCount(MsgToIdxRecord::kSize, &to_idx_count); e != kIoOk) {
    return fail(kPostMsgToIdx, e, " Seeking MsgToIdx");
  }
  if (const IoError e = txt_->RecordCount(kMsgTxtBlockSize, &txt_count); e != kIoOk) {
    return fail(kPostMsgTxt, e, " Seeking MsgTxt");
  }
  debug_.Log("Hdr Records : " + UnsignedText(hdr_count));
  debug_.Log("MsgInfo Says # msgs is " + NumberText(old_info.TotalMsgs));

  // The new counters; none of them may pass 65535.
  const size_t board = header.Board - 1u;
  const struct {
    uint16_t value;
    const char* name;
  } counters[] = {{old_info.HighMsg, "the highest message number"},
                  {old_info.TotalMsgs, "the count of messages"},
                  {old_info.ActiveMsgs[board], "the count of messages on the board"}};
  for (const auto& counter : counters) {
    if (counter.value >= kCounterMax) {
      return Refuse(kPostMsgInfo, std::string("the message base is full: ") + counter.name +
                                      " in MSGINFO.BBS is at 65535");
    }
  }

  // Every record MSGINFO.BBS counts must be there; those past it are left-overs.
  const uint64_t total = old_info.TotalMsgs;
  const struct {
    uint64_t count;
    const char* file;
    const char* records;
    PostResult result;
  } record_files[] = {{hdr_count, kMsgHdrFileName, "headers", kPostMsgHdr},
                      {idx_count, kMsgIdxFileName, "entries", kPostMsgIdx},
                      {to_idx_count, kMsgToIdxFileName, "entries", kPostMsgToIdx}};
  for (const auto& file : record_files) {
    if (file.count < total) {
      if (file.result == kPostMsgHdr) debug_.Log("Seek(Msg_Hdr_Z," + UnsignedText(total - 1) + ");");
      return Refuse(file.result, std::string(file.file) + " holds " + UnsignedText(file.count) + " " +
                                     file.records + ", MSGINFO.BBS counts " + UnsignedText(total) +
                                     " messages: the base is damaged");
    }
  }
  // The last counted message: its number and its text must lie within what the counters
  // and MSGTXT.BBS say, or the new message would take its number or its blocks.
  if (total > 0) {
    if (const IoError e = hdr_->ReadAt((total - 1) * MsgHdrRecord::kSize, MsgHdrRecord::kSize,
                                       &bytes);
        e != kIoOk) {
      return fail(kPostMsgHdr, e, " Reading MsgHdr.BBS");
    }
    const MsgHdrRecord last = MsgHdrRecord::Decode(bytes);
    debug_.Log("Last Msg Board # " + NumberText(last.Board));
    if (last.MsgNum > old_info.HighMsg) {
      return Refuse(kPostMsgInfo, "MSGINFO.BBS's highest message number " +
                                      NumberText(old_info.HighMsg) + " is below message " +
                                      NumberText(last.MsgNum) + " of the base: the base is damaged");
    }
    if (uint64_t{last.StartBlock} + last.NumBlocks > txt_count) {
      return Refuse(kPostMsgTxt, "MSGTXT.BBS holds " + UnsignedText(txt_count) + " text blocks, message " +
                                     NumberText(last.MsgNum) + " uses blocks up to " +
                                     UnsignedText(uint64_t{last.StartBlock} + last.NumBlocks - 1) +
                                     ": the base is damaged");
    }
  }

  MsgInfoRecord new_info = old_info;
  ++new_info.HighMsg;
  ++new_info.TotalMsgs;
  ++new_info.ActiveMsgs[board];
  debug_.Log("New Msg Number is " + NumberText(new_info.HighMsg));

  debug_.Log("Gather and write message text");
  const std::vector<std::string> blocks = EncodeTextBlocks(text);
  if (txt_count + blocks.size() > kCounterMax + 1u) {
    return Refuse(kPostMsgTxt, "the message base is full: MSGTXT.BBS would pass block 65535");
  }

  CutBack cut_back;
  debug_.Log("Seek MsgTxt");
  cut_back.Mark(*txt_, txt_count * kMsgTxtBlockSize);
  for (size_t i = 0; i < blocks.size(); ++i) {
    debug_.Log("Writing Text");
    if (const IoError e = txt_->WriteAt((txt_count + i) * kMsgTxtBlockSize, blocks[i]);
        e != kIoOk) {
      return fail(kPostMsgTxt, e, " Writing MsgTxt");
    }
  }
  header.MsgNum = new_info.HighMsg;
  header.StartBlock = static_cast<uint16_t>(txt_count);
  header.NumBlocks = static_cast<uint16_t>(blocks.size());

  // The header and the two index entries go to the first record MSGINFO.BBS does not count;
  // left-overs there and beyond are written over and cut off.
  struct Entry {
    BaseFile& file;
    size_t record_size;
    std::string record;
    PostResult result;
    const char* seek_text;
    const char* write_text;
    const char* error_text;
  };
  const Entry entries[] = {
      {*hdr_, MsgHdrRecord::kSize, header.Encode(), kPostMsgHdr, "Seek HDR", "Write HDR",
       " Writing MsgHdr"},
      {*idx_, MsgIdxRecord::kSize, MsgIdxRecord{new_info.HighMsg, header.Board}.Encode(),
       kPostMsgIdx, "Seek MsgIdx", "Write MsgIdx", " Writing MsgIdx"},
      {*to_idx_, MsgToIdxRecord::kSize, MsgToIdxRecord{header.WhoTo}.Encode(), kPostMsgToIdx,
       "Seek IDX", "Write IDX", " Writing MsgToIdx"},
  };
  for (const Entry& entry : entries) {
    debug_.Log(entry.seek_text);
    const uint64_t at = total * entry.record_size;
    cut_back.Mark(entry.file, at);
    debug_.Log(entry.write_text);
    if (const IoError e = entry.file.WriteAt(at, entry.record); e != kIoOk) {
      return fail(entry.result, e, entry.error_text);
    }
    uint64_t size = 0;
    IoError e = entry.file.Size(&size);
    if (e == kIoOk && size > at + entry.record_size) e = entry.file.Truncate(at + entry.record_size);
    if (e != kIoOk) return fail(entry.result, e, entry.error_text);
  }

  // Last, the counters that make the message part of the base.
  debug_.Log("Seeking MsgInfo.BBS");
  debug_.Log("Writing MsgInfo.BBS");
  if (const IoError e = info_->WriteAt(0, new_info.Encode()); e != kIoOk) {
    info_->WriteAt(0, old_info.Encode());
    return fail(kPostMsgInfo, e, " Writing MsgInfo.bbs");
  }
  debug_.Log("Ok");
  cut_back.Done();
  return Status::Ok();
}

bool HudsonBaseWriter::NextPlace(uint64_t* slot, uint32_t* number) {
  std::string bytes;
  if (!locked_ || info_->ReadAt(0, MsgInfoRecord::kSize, &bytes) != kIoOk) return false;
  const MsgInfoRecord info = MsgInfoRecord::Decode(bytes);
  *slot = info.TotalMsgs;
  *number = info.HighMsg + 1u;
  return true;
}

bool HudsonBaseWriter::Holds(uint64_t slot, uint32_t number, std::string_view marker) {
  std::string bytes;
  if (!locked_ || info_->ReadAt(0, MsgInfoRecord::kSize, &bytes) != kIoOk) return false;
  if (slot >= MsgInfoRecord::Decode(bytes).TotalMsgs) return false;
  if (hdr_->ReadAt(slot * MsgHdrRecord::kSize, MsgHdrRecord::kSize, &bytes) != kIoOk) return false;
  const MsgHdrRecord header = MsgHdrRecord::Decode(bytes);
  if (header.MsgNum != number || header.NumBlocks > kMostBlocksOfOurs) return false;
  if (txt_->ReadAt(uint64_t{header.StartBlock} * kMsgTxtBlockSize,
                   size_t{header.NumBlocks} * kMsgTxtBlockSize, &bytes) != kIoOk) {
    return false;
  }
  std::string text;
  for (size_t b = 0; b < header.NumBlocks; ++b) {
    text += DecodeTextBlock(std::string_view(bytes).substr(b * kMsgTxtBlockSize, kMsgTxtBlockSize));
  }
  return text.find(marker) != std::string::npos;
}

void HudsonBaseWriter::Release() {
  if (locked_) {
    debug_.Log("Unlocking Message Base");
    debug_.Log("UnLock File");
    info_->Unlock(kMessageBaseLockOffset, kMessageBaseLockLength);
    locked_ = false;
  }
  for (std::unique_ptr<BaseFile>* file : {&info_, &idx_, &hdr_, &txt_, &to_idx_}) file->reset();
  debug_.WriteGathered();
}

Status PostMsg(FileSystem& files, MsgHdrRecord& header, MessageLines& lines, int last_line,
               std::string_view directory, bool bbs_recognised, DebugLog& debug,
               const LockWait& wait) {
  if (lines[0].empty()) lines[0] = kDefaultPidKludge;
  HudsonBaseWriter writer(files, directory, debug);
  Status posted = writer.Lock(bbs_recognised, wait);
  if (posted.ok()) posted = writer.Post(header, JoinedText(lines, last_line));
  writer.Release();
  if (posted.ok()) debug.Log("Finished PostMsg Function");
  return posted;
}

}  // namespace vdx
