/*
 * Turns the path of an album file into what a screen needs: kind, URL, size, dimensions and small
 * pictures. The kind comes from the extension alone. Thumbnails of both shapes are made together
 * by drawing a temporary view through Renderer, then kept in a cache shared by all assets, so new
 * asset objects for the same file reuse them. Full pictures are not kept here.
 */
#include "platform/ui/AlbumAsset.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace platform {

namespace {

constexpr double kSquareSide = 75;   // points, at scale 2
constexpr double kLongestSide = 256; // pixels, at scale 1

std::string upper(std::string text)
{
    // toupper() is undefined for negative values other than EOF, so each char passes as unsigned;
    // bytes above 127 could otherwise arrive negative.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

bool isMovie(const std::string& path)
{
    const std::string extension = upper(FileManager::pathExtension(path));
    return extension == "MP4" || extension == "MOV" || extension == "M4V";
}

// A movie has no picture of its own here: a dark tile with a play mark stands for it, its name
// along the foot, so that the album's movies tell apart as its pictures do.
std::shared_ptr<Image> movieTile(Size size, double scale, const std::string& name)
{
    auto tile = std::make_shared<View>(Rect(0, 0, size.width, size.height));
    tile->setBackgroundColor(Color::rgb255(40, 40, 40));
    auto mark = std::make_shared<Label>(tile->bounds());
    mark->setText("▶");
    mark->setFont(Font::systemFont(std::min(size.width, size.height) / 3));
    mark->setTextColor(Color::whiteColor());
    mark->setTextAlignment(TextAlignment::Center);
    tile->addSubview(mark);
    // For the 75-point square the strip is 15 high, starts at 75 - 15 - 2 = 58 and takes a font of
    // 10.5.
    const double foot = std::min(size.width, size.height) / 5;
    auto caption = std::make_shared<Label>(Rect(2, size.height - foot - 2, size.width - 4, foot));
    caption->setText(name);
    caption->setFont(Font::systemFont(foot * 0.7));
    caption->setTextColor(Color::whiteColor());
    caption->setTextAlignment(TextAlignment::Center);
    tile->addSubview(caption);
    return Renderer::renderViewToImage(*tile, scale);
}

std::shared_ptr<Image> drawn(const std::shared_ptr<Image>& picture, Size size, ContentMode mode, double scale)
{
    auto view = std::make_shared<ImageView>(Rect(0, 0, size.width, size.height));
    view->setImage(picture);
    view->setContentMode(mode);
    // ScaleAspectFill lets the longer side run past the frame; clipping cuts that part off.
    view->setClipsToBounds(true);
    return Renderer::renderViewToImage(*view, scale);
}

struct Thumbnails {
    std::shared_ptr<Image> square;
    std::shared_ptr<Image> aspect;
};

// Made once per file: grids fill rows over and over.
const Thumbnails& thumbnailsOf(const std::string& path, AssetType type)
{
    static std::map<std::string, Thumbnails> made;
    // The size is part of the key so that a file replaced by one of another size gets new
    // thumbnails; the older entry stays in the map.
    const std::string key = path + "#" + std::to_string(FileManager::itemSize(path));
    if (auto known = made.find(key); known != made.end())
        return known->second;
    Thumbnails thumbnails;
    if (type == AssetType::Video) {
        const std::string name = FileManager::stringByDeletingPathExtension(FileManager::lastPathComponent(path));
        thumbnails.square = movieTile({kSquareSide, kSquareSide}, 2, name);
        // 256 x 144, a 16:9 tile, whatever shape the movie itself has.
        thumbnails.aspect = movieTile({kLongestSide, kLongestSide * 9 / 16}, 1, name);
    } else if (auto picture = Image::imageWithContentsOfFile(path, 1)) {
        const Size size = picture->size();
        // The longer side becomes 256: 1024 x 768 gives a factor of 0.25 and so 256 x 192. A very
        // thin picture such as 5000 x 5 would round to height 0, hence the minimum of 1 below.
        const double factor = kLongestSide / std::max(size.width, size.height);
        thumbnails.square = drawn(picture, {kSquareSide, kSquareSide}, ContentMode::ScaleAspectFill, 2);
        thumbnails.aspect = drawn(picture, {std::max(1.0, std::round(size.width * factor)),
                                            std::max(1.0, std::round(size.height * factor))},
                                  ContentMode::ScaleToFill, 1);
    }
    // An unreadable picture is stored too, with both images null, so it is not tried again while
    // its size stays the same. Map entries do not move on later inserts, so the returned reference
    // stays valid.
    return made.emplace(key, thumbnails).first->second;
}

} // namespace

std::string AssetRepresentation::filename() const
{
    return FileManager::lastPathComponent(path_);
}

std::string AssetRepresentation::url() const
{
    // The id is the MD5 of the path, not of the contents, so it survives an edit but changes when
    // the file moves. Its 32 hex digits are cut 8-4-4-4-12, like a UUID.
    const std::string id = upper(md5Hex(path_));
    const std::string extension = upper(FileManager::pathExtension(path_));
    return "assets-library://asset/asset." + extension + "?id=" + id.substr(0, 8) + "-" + id.substr(8, 4) + "-" +
           id.substr(12, 4) + "-" + id.substr(16, 4) + "-" + id.substr(20) + "&ext=" + extension;
}

uint64_t AssetRepresentation::size() const
{
    return FileManager::itemSize(path_);
}

Size AssetRepresentation::dimensions() const
{
    auto picture = fullResolutionImage();
    return picture ? Size{double(picture->pixelWidth()), double(picture->pixelHeight())} : Size{};
}

std::shared_ptr<Image> AssetRepresentation::fullResolutionImage() const
{
    return isMovie(path_) ? nullptr : Image::imageWithContentsOfFile(path_, 1);
}

// type_ reads the member path_, not the parameter, which has been moved from by then; this relies
// on path_ being declared before type_.
AlbumAsset::AlbumAsset(std::string path) : path_(std::move(path)), type_(isMovie(path_) ? AssetType::Video : AssetType::Photo) {}

std::string AlbumAsset::url() const
{
    return defaultRepresentation().url();
}

std::shared_ptr<Image> AlbumAsset::thumbnail() const
{
    return thumbnailsOf(path_, type_).square;
}

std::shared_ptr<Image> AlbumAsset::aspectRatioThumbnail() const
{
    return thumbnailsOf(path_, type_).aspect;
}

} // namespace platform
