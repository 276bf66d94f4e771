#pragma once

// The app's bundle pictures, drawn at build time as stand-ins for artwork we do not have: each is
// drawn as what its name and its screens say it shows (a menu of three lines, a magnifier, a house,
// ...), inside its frame with room to spare, in the app's teal and greys. The table here is what
// the drawing tool writes and what tests read to learn what a picture shows.
//
// Pictures that stand for a state say which: a selected, agreed, highlighted or switched-on look
// is teal, its other state grey, and a tick box is a teal disc with a white tick when ticked and
// an empty grey ring when not. The state comes from the name's ending (_on, _off, _en, ...) or,
// where the name does not tell it, from the screens that show the picture.

#include <memory>
#include <string>
#include <vector>

namespace platform {
class View;
}

namespace art {

// What a picture is made of.
enum class Look {
    Glyph,     // the pictogram alone, in the ink, with room around it
    Disc,      // a disc in the ink holding the pictogram in white
    Ringed,    // the pictogram in the ink inside a ring of the ink
    Tile,      // a rounded square in the ink holding the pictogram in white
    Pill,      // the label in white on a rounded bar of the ink (a button with words)
    Tag,       // the label in the ink inside a thin rounded outline (a small tag)
    Word,      // the label alone, in the ink (a wordmark)
    Brand,     // a disc in the ink holding the label: a platform's mark
    Fill,      // a plain fill of the ink
    Placeholder, // a light grey fill with a faint picture in its middle
    // A stand-in map in a map's mid tones (land, a park, water, roads, a pin), darker along its
    // foot, where a place's name is written over it in white.
    MapPreview,
    Bubble,    // a chat bubble with its tail
    Meter,     // a voice level bar; the label is the level, 1 to 20
    Mark,      // the photo picker's select mark in the top right corner
    Tick,      // a teal disc with a white tick
    EmptyRing, // an empty grey ring
    Tab,       // a tab bar slot: the pictogram above its caption
    Guide,     // a page of the first-start guide: a picture and a line of text
    Cover,     // a full-screen cover with a picture and a line of text
    Levels,    // three rising bars, the first <label> of them in teal
    Steps,     // a track of three stops, stop <label> in teal
    Waves,     // a voice message's sound waves: <label> arcs of three
    Record,    // the recorder's button: a ring round a disc, or round a stop square
    Figure,    // a standing figure, full length
};

enum class Glyph {
    None, Menu, Back, Forward, Search, Home, Person, People, PersonPlus, Chat, Comment, Plus, Minus, Close, Tick,
    Figure, Camera, Video, Picture, Share, Post, Flip, Dots, Book, Flag, Trophy, Building, Whistle, Bag, Wallet,
    Star, Shield, Seal, Gear, Info, PlayScreen, Calendar, Clock, Pin, Envelope, Heart, Repost, Trash, Map, IdCard,
    Certificate, ChevronRight, ChevronDown, TriangleDown, TriangleUp, Bolt, Backspace, Expand, Shrink, Play, Pause,
    Speaker, MicMute, Mic, Keyboard, Smile, Female, Male, Scale, Sliders, Feedback, Link, Briefcase, Cap, List,
    Focus, Warning, Exclamation, Question,
    // Marks on fills: a grey hairline along the top; the same with a teal line at the foot.
    Underline, Hairline,
};

// The ink a picture is drawn in.
enum class Ink {
    ByName, // the state its name ends in (_on teal, _off grey, ...), else teal
    On,     // teal: the selected, highlighted or switched-on look
    Off,    // grey: the other look
    White,  // on the teal header or a dark bar
    Light,  // a light grey, the off look on a teal bar
    Pale,   // the near-white grey of bars
    Dim,    // a darker grey, the off look of a tab on the teal bar
    Dark,   // translucent black, under white marks on pictures
    Night,  // the call screen's dark ground
    Red,    // a warning
};

struct Picture {
    std::string name; // as the app asks for it, extension included when it gives one
    double width;     // points
    double height;
    Look look;
    Glyph glyph = Glyph::None;
    std::string label = {}; // the words it shows, or its number (Meter, Levels, Steps, Waves)
    Ink ink = Ink::ByName;
    double extent = 0; // the pictogram's share of the shorter side; 0 for the look's own
};

// Every picture, in the order the tool draws them.
const std::vector<Picture>& pictures();
// The picture of that name, or null.
const Picture* find(const std::string& name);

// The picture as a view of its size in points, ready to render at any scale.
std::shared_ptr<platform::View> draw(const Picture& picture);

// The file the picture is written to at a scale (2 or 3): "<name>@2x.png", "<stem>@3x.jpg", ...;
// empty when the name fixes another scale ("lift@2x.png" at 3).
std::string fileName(const Picture& picture, int scale);
// Whether it is written as a JPEG (the full-screen pages and the player's two flat buttons).
bool isJpeg(const Picture& picture);

} // namespace art
