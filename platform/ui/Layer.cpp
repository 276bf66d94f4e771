/*
 * Drops sublayer entries by address, duplicates included; an absent layer changes nothing.
 */
#include "platform/ui/Layer.h"

#include <algorithm>

namespace platform {

void Layer::removeSublayer(const Layer& layer)
{
    std::erase_if(sublayers, [&](const std::shared_ptr<Layer>& l) { return l.get() == &layer; });
}

} // namespace platform
