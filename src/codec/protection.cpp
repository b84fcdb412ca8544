#include "codec/protection.h"

namespace codec {

TProtection::~TProtection() = default;

} // namespace codec
