#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Where the app keeps its things. Everything the app writes lives under one home folder
// (QX_HOME, else $XDG_DATA_HOME/qxapp, else ~/.local/share/qxapp); tests point it at a fresh
// temporary folder. The folders below are made on use, private to the user (0700). Without any
// of the three there is no home: a shared fallback (a fixed folder in /tmp) would be anyone's to
// make first and fill with settings of their own. A relative XDG_DATA_HOME counts as unset.
class Paths {
public:
    static std::string home();
    // The home's path as home() gives it, without making the folder; empty when there is none.
    static std::string homePath();
    // Why the home cannot be the app's (there is none, or it is no folder), in words for whoever
    // started the program; empty when it can be.
    static std::string homeProblem();
    // Tests: overrides the home; an empty path goes back to the environment's.
    static void setHome(const std::string& path);

    static std::string documents();       // home/Documents
    static std::string library();         // home/Library
    static std::string caches();          // home/Library/Caches
    static std::string temporary();       // home/tmp: files the system hands over for a while
    static std::string preferencesFile(); // home/Library/Preferences/qxapp.defaults.json

    // The three folders of the app's read-only files. A program installed with `cmake --install`
    // finds them beside itself (<prefix>/share/qxapp/bundle, art and samplemedia, for
    // <prefix>/bin/qxapp); the build tree's programs use the checkout's and the build's.
    // The app's read-only resources: QX_BUNDLE, else the installed bundle or the source tree's
    // resources folder.
    static std::string bundle();
    // The bundle pictures the build draws (tools/placeholders): QX_ART, else the installed ones or
    // the build tree's folder. Image::named looks there after the bundle's own images folder.
    static std::string art();
    // The sample movies the build makes (lesson clips, the sample album's movies): QX_SAMPLE_MEDIA,
    // else the installed ones or the build tree's folder. They are generated, so they live apart
    // from the bundle.
    static std::string sampleMedia();
    // Tests: overrides the bundle folder; an empty path goes back to the default.
    static void setBundle(const std::string& path);
    // A resource by name and type ("Country", "txt"); the name may carry its extension
    // already ("error.png", with an empty type or the same one). Looked up in the bundle
    // folder, then in the folders right below it, in name order.
    static std::optional<std::string> bundleResourcePath(std::string_view name, std::string_view type = {});
};

} // namespace platform
