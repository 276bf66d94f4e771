/*
 * Makes the media queue on first use and shares it afterwards.
 */
#include "platform/av/MediaQueue.h"

#include "platform/foundation/DispatchQueue.h"

namespace platform::av {

DispatchQueue& mediaQueue()
{
    static DispatchQueue queue("av.media");
    return queue;
}

} // namespace platform::av
