#pragma once

#include <iosfwd>
#include <memory>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform {
class Button;
class Image;
} // namespace platform

// How a bundle picture of a state pair draws its state, read from its pixels. The art draws a
// selected, agreed, highlighted or switched-on state mostly in the app's teal and the other
// state in grey with no teal; a tick box is a teal disc holding a white tick, or an empty ring
// (nothing in its middle, and no teal).
enum class ArtLook { Ticked, EmptyRing, On, Off, Unclear };

// A tick box's picture: Ticked, EmptyRing, or Unclear for anything else (or no picture).
ArtLook tickLookOf(const std::shared_ptr<platform::Image>& image);
// Any other picture of a state: On, Off, or Unclear.
ArtLook stateLookOf(const std::shared_ptr<platform::Image>& image);

// The picture a button shows in its state now: its image, else its background image.
std::shared_ptr<platform::Image> pictureOf(const platform::Button& button);

std::ostream& operator<<(std::ostream& out, ArtLook look);

// How well one colour reads on another, as the web's accessibility guidelines measure it: 1 for
// the same colour up to 21 for black on white (small text wants 4.5, large text and marks 3).
double contrastRatio(platform::Color a, platform::Color b);
// The colour most pixels of the rect (in the image's points) have: the ground under small words.
platform::Color groundColour(const platform::Image& image, platform::Rect points);
