#include "doorsvc/message_base.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "doorsvc/debug_log.h"
#include "doorsvc/door_strings.h"
#include "platform/file_system.h"

namespace vdx {
namespace {

// The run-time error number DOS gives for a region another process has locked.
constexpr int kLockViolation = 33;
constexpr uint32_t kCounterMax = 65535;

// One of the five files, open for reading and writing and denying nobody. Every access the
// poster makes to the base goes through here.
class BaseFile {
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

  // A write lock on the byte range that belongs to this open (an open-file-description
  // lock): it conflicts with every other open's lock, in this process or another, and with
  // the classic record locks other programs take. Never waits.
  bool TryLock(uint64_t offset, uint64_t length) { return file_->TryLock(offset, length); }
  void Unlock(uint64_t offset, uint64_t length) { file_->Unlock(offset, length); }

 private:
  std::unique_ptr<OpenFile> file_;
};

// The other four files in the order they are opened, with the result that names each.
struct BaseFileName {
  const char* name;
  int result;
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

// The whole records the file holds.
IoError RecordCount(BaseFile& file, size_t record_size, uint64_t* count) {
  uint64_t size = 0;
  const IoError e = file.Size(&size);
  *count = size / record_size;
  return e;
}

}  // namespace

int PostMsg(FileSystem& files, MsgHdrRecord& header, MessageLines& lines, int last_line,
            std::string_view directory, bool bbs_recognised, DebugLog& debug) {
  const std::string dir(directory);
  debug.Log("Message Base Location : " + dir);
  if (lines[0].empty()) lines[0] = kDefaultPidKludge;
  if (!bbs_recognised) return kPostBbsUnknown;
  if (header.Board < 1 || header.Board > kMessageBoards) {
    debug.Log("Board " + NumberText(header.Board) + " is not 1-200");
    return kPostMsgInfo;
  }
  for (const BaseFileName& file : kBaseFiles) {
    if (!files.FileExists(dir + file.name)) {
      debug.Log(std::string(file.name) + " not found");
      return file.result;
    }
  }

  BaseFile info, idx, hdr, txt, to_idx;
  BaseFile* const opened[] = {&info, &idx, &hdr, &txt, &to_idx};
  if (const IoError e = info.Open(files, dir + kMsgInfoFileName); e != kIoOk) {
    debug.Log("Error " + NumberText(e) + " Opening MsgInfo.BBS");
    return kPostMsgInfo;
  }
  debug.Log("Locking Message Base");
  debug.Log("Locking File");
  const bool locked = info.TryLock(kMessageBaseLockOffset, kMessageBaseLockLength);
  debug.Log("Returned " + NumberText(locked ? 0 : kLockViolation));
  if (!locked) return kPostLocked;

  // From here on a failing step logs its error and returns its result; the files are closed
  // (which drops the lock) and cut back as they go out of scope.
  const auto fail = [&debug](int result, IoError error, std::string_view step) {
    debug.Log("Error " + NumberText(error) + std::string(step));
    return result;
  };
  debug.Log("Assigning and Opening Message Base Files");
  for (size_t i = 1; i < std::size(kBaseFiles); ++i) {
    if (const IoError e = opened[i]->Open(files, dir + kBaseFiles[i].name); e != kIoOk) {
      return fail(kBaseFiles[i].result, e, std::string(" Opening ") + kBaseFiles[i].name);
    }
  }
  CutBack cut_back;

  std::string bytes;
  if (const IoError e = info.ReadAt(0, MsgInfoRecord::kSize, &bytes); e != kIoOk) {
    return fail(kPostMsgInfo, e, " Reading MsgInfo.BBS");
  }
  const MsgInfoRecord old_info = MsgInfoRecord::Decode(bytes);
  uint64_t hdr_count = 0, idx_count = 0, to_idx_count = 0, txt_count = 0;
  if (const IoError e = RecordCount(hdr, MsgHdrRecord::kSize, &hdr_count); e != kIoOk) {
    return fail(kPostMsgHdr, e, " Seeking MsgHdr(2)");
  }
  if (const IoError e = RecordCount(idx, MsgIdxRecord::kSize, &idx_count); e != kIoOk) {
    return fail(kPostMsgIdx, e, " Seeking MsgIdx(1)");
  }
  if (const IoError e = RecordCount(to_idx, MsgToIdxRecord::kSize, &to_idx_count); e != kIoOk) {
    return fail(kPostMsgToIdx, e, " Seeking MsgToIdx");
  }
  if (const IoError e = RecordCount(txt, kMsgTxtBlockSize, &txt_count); e != kIoOk) {
    return fail(kPostMsgTxt, e, " Seeking MsgTxt");
  }
  debug.Log("Hdr Records : " + NumberText(static_cast<int64_t>(hdr_count)));
  debug.Log("MsgInfo Says # msgs is " + NumberText(old_info.TotalMsgs));

  // The new counters; none of them may pass 65535.
  const size_t board = header.Board - 1u;
  if (old_info.HighMsg >= kCounterMax || old_info.TotalMsgs >= kCounterMax ||
      old_info.ActiveMsgs[board] >= kCounterMax) {
    debug.Log("Message base full: a counter of MsgInfo.BBS is at 65535");
    return kPostMsgInfo;
  }

  // The last message MSGINFO.BBS counts must have its header; an empty base has none.
  if (old_info.TotalMsgs > 0) {
    const uint64_t last = old_info.TotalMsgs - 1u;
    if (last >= hdr_count) {
      debug.Log("Seek(Msg_Hdr_Z," + NumberText(static_cast<int64_t>(last)) + ");");
      return fail(kPostMsgHdr, kIoReadPastEnd, " Seeking MsgHdr.BBS");
    }
    if (const IoError e = hdr.ReadAt(last * MsgHdrRecord::kSize, MsgHdrRecord::kSize, &bytes);
        e != kIoOk) {
      return fail(kPostMsgHdr, e, " Reading MsgHdr.BBS");
    }
    debug.Log("Last Msg Board # " + NumberText(MsgHdrRecord::Decode(bytes).Board));
  }

  MsgInfoRecord new_info = old_info;
  ++new_info.HighMsg;
  ++new_info.TotalMsgs;
  ++new_info.ActiveMsgs[board];
  debug.Log("New Msg Number is " + NumberText(new_info.HighMsg));

  debug.Log("Gather and write message text");
  std::string text;
  for (int i = 0; i <= std::clamp(last_line, 0, kMessageLines - 1); ++i) text += lines[i];
  const std::vector<std::string> blocks = EncodeTextBlocks(text);
  if (txt_count + blocks.size() > kCounterMax + 1u) {
    debug.Log("Message base full: MsgTxt.BBS would pass block 65535");
    return kPostMsgTxt;
  }

  debug.Log("Seek MsgTxt");
  cut_back.Mark(txt, txt_count * kMsgTxtBlockSize);
  for (size_t i = 0; i < blocks.size(); ++i) {
    debug.Log("Writing Text");
    if (const IoError e = txt.WriteAt((txt_count + i) * kMsgTxtBlockSize, blocks[i]);
        e != kIoOk) {
      return fail(kPostMsgTxt, e, " Writing MsgTxt");
    }
  }
  header.MsgNum = new_info.HighMsg;
  header.StartBlock = static_cast<uint16_t>(txt_count);
  header.NumBlocks = static_cast<uint16_t>(blocks.size());

  // The header and the two index entries go to the first record that is not in all three
  // files; left-overs of an interrupted post beyond it are written over and cut off.
  const uint64_t slot = std::min({hdr_count, idx_count, to_idx_count});
  struct Entry {
    BaseFile& file;
    size_t record_size;
    std::string record;
    int result;
    const char* seek_text;
    const char* write_text;
    const char* error_text;
  };
  const Entry entries[] = {
      {hdr, MsgHdrRecord::kSize, header.Encode(), kPostMsgHdr, "Seek HDR", "Write HDR",
       " Writing MsgHdr"},
      {idx, MsgIdxRecord::kSize, MsgIdxRecord{new_info.HighMsg, header.Board}.Encode(),
       kPostMsgIdx, "Seek MsgIdx", "Write MsgIdx", " Writing MsgIdx"},
      {to_idx, MsgToIdxRecord::kSize, MsgToIdxRecord{header.WhoTo}.Encode(), kPostMsgToIdx,
       "Seek IDX", "Write IDX", " Writing MsgToIdx"},
  };
  for (const Entry& entry : entries) {
    debug.Log(entry.seek_text);
    const uint64_t at = slot * entry.record_size;
    cut_back.Mark(entry.file, at);
    debug.Log(entry.write_text);
    if (const IoError e = entry.file.WriteAt(at, entry.record); e != kIoOk) {
      return fail(entry.result, e, entry.error_text);
    }
    uint64_t size = 0;
    IoError e = entry.file.Size(&size);
    if (e == kIoOk && size > at + entry.record_size) e = entry.file.Truncate(at + entry.record_size);
    if (e != kIoOk) return fail(entry.result, e, entry.error_text);
  }

  // Last, the counters that make the message part of the base.
  debug.Log("Seeking MsgInfo.BBS");
  debug.Log("Writing MsgInfo.BBS");
  if (const IoError e = info.WriteAt(0, new_info.Encode()); e != kIoOk) {
    info.WriteAt(0, old_info.Encode());
    return fail(kPostMsgInfo, e, " Writing MsgInfo.bbs");
  }
  debug.Log("Ok");
  cut_back.Done();

  debug.Log("Unlocking Message Base");
  debug.Log("UnLock File");
  info.Unlock(kMessageBaseLockOffset, kMessageBaseLockLength);
  debug.Log("Finished PostMsg Function");
  return kPosted;
}

}  // namespace vdx
