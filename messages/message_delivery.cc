#include "messages/message_delivery.h"

#include <memory>
#include <utility>

#include "messages/jam_base_writer.h"
#include "messages/message_spool.h"
#include "platform/door_strings.h"
#include "platform/file_system.h"
#include "records/message_base_kind.h"

namespace vdx {
namespace {

std::string For(const MsgHdrRecord& header) {
  return "for \"" + header.WhoTo + "\" in Msg Area " + NumberText(header.Board);
}

// Posts what waits in the spool, the base held. False when the base refused one of them (its
// Status in refused->posted): the new message must then wait behind them.
bool PostWaiting(MessageBaseWriter& base, MessageSpool& spool, Delivery* refused) {
  std::vector<std::string>& log = refused->log_lines;
  for (SpoolEntry& entry : spool.Waiting()) {
    const std::string kept = "Kept message " + entry.id;
    if (entry.taken && base.Holds(entry.slot, entry.number, SpoolKludge(entry.id))) {
      const IoError e = spool.Remove(entry);
      log.push_back(kept + " is in the base as message " + NumberText(entry.number) +
                    (e == kIoOk ? ": taken out of the spool"
                                : ": it could not be taken out of the spool (error " +
                                      NumberText(e) + ")"));
      continue;
    }
    SpooledMessage message;
    if (const Status read = spool.Read(entry, &message); !read.ok()) {
      if (read.IsDamaged() && spool.SetAside(entry) == kIoOk) {
        log.push_back(kept + " is damaged: set aside as " + entry.id + ".BAD");
      } else {
        log.push_back(kept + " cannot be read (error " + NumberText(read.io_error()) +
                      "): it stays in the spool");
      }
      continue;
    }
    uint64_t slot = 0;
    uint32_t number = 0;
    if (!base.NextPlace(&slot, &number)) {
      refused->posted = Status::IoFailure(kIoReadPastEnd, {}).WithDetail(kPostMsgInfo);
      return false;
    }
    if (const IoError e = spool.Take(entry, slot, number); e != kIoOk) {
      // Without the mark a post cut off could not be recognised: the spool waits.
      log.push_back(kept + " cannot be taken from the spool (error " + NumberText(e) +
                    "): it waits");
      return true;
    }
    if (Status posted = base.Post(message.header, message.text); !posted.ok()) {
      spool.PutBack(entry);
      refused->posted = std::move(posted);
      return false;
    }
    const IoError e = spool.Remove(entry);
    log.push_back("Writing kept message " + entry.id + " " + For(message.header) +
                  (e == kIoOk ? "" : " (still in the spool, error " + NumberText(e) + ")"));
  }
  return true;
}

// The writer of the kind of base the place names.
std::unique_ptr<MessageBaseWriter> WriterFor(const DeliveryPlace& place) {
  const MessageBasePlace base = FindMessageBase(place.files, place.base_directory);
  if (base.kind == MessageBaseKind::kJam) {
    return std::make_unique<JamBaseWriter>(place.files, base.path, place.debug);
  }
  return std::make_unique<HudsonBaseWriter>(place.files, place.base_directory, place.debug);
}

}  // namespace

Delivery DeliverMessage(const DeliveryPlace& place, MsgHdrRecord& header, std::string_view text) {
  Delivery delivery;
  MessageSpool spool(place.files, place.spool_directory);
  // Looked at before the lock, so an empty spool costs the locked section nothing; a message
  // kept meanwhile is another node's, no older than this one.
  const bool waiting = !spool.Waiting().empty();
  {
    const std::unique_ptr<MessageBaseWriter> base = WriterFor(place);
    delivery.posted = base->Lock(place.bbs_recognised, place.wait);
    if (delivery.posted.ok() && (!waiting || PostWaiting(*base, spool, &delivery))) {
      delivery.posted = base->Post(header, text);
    }
  }
  if (delivery.posted.ok() || PostResultOf(delivery.posted) == kPostBbsUnknown) return delivery;
  std::string id;
  delivery.keep_error = spool.Add(header, text, place.now, place.node, &id);
  if (delivery.keep_error == kIoOk) delivery.kept_id = id;
  return delivery;
}

}  // namespace vdx
