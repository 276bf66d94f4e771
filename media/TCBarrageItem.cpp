/*
 * Draws both timings independently at construction; the setters can replace them.
 */
#include "media/TCBarrageItem.h"

#include "platform/foundation/Random.h"

TCBarrageItem::TCBarrageItem()
    : showDelay_(2 + platform::randomUniform(4)), showTime_(3 + platform::randomUniform(5))
{
}
