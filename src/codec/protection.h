#pragma once
// A stage that changes bytes in place as one message spread over several calls: the cipher a
// compression stage sends its stored bytes through. Calls of one message share a feedback value,
// so a message must be fed in order, and only its last call may end in a partial block.

#include <QtGlobal>

namespace codec {

class TProtection {
public:
    virtual ~TProtection();

    // Starts a new message (the feedback value goes back to its initial value).
    virtual void reset() = 0;
    // Encodes or decodes size bytes of the current message in place. A size that is not a
    // multiple of the block size makes the call the message's last one.
    virtual void encode(char *data, qsizetype size) = 0;
    virtual void decode(char *data, qsizetype size) = 0;
};

} // namespace codec
