#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum class AssetType { Photo, Video };

// An asset's file as stored: its name, its "assets-library://" URL, its size in bytes, and for a
// photo its pixel dimensions and full picture.
class AssetRepresentation {
public:
    explicit AssetRepresentation(std::string path) : path_(std::move(path)) {}

    std::string filename() const;
    std::string url() const;
    uint64_t size() const;
    // Pixels of a photo; zero for a movie or an unreadable picture.
    Size dimensions() const;
    // The picture as stored; null for a movie or an unreadable file.
    std::shared_ptr<Image> fullResolutionImage() const;
    // The file itself, as the picker hands movies over.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// One item of the album (Album.h). Each enumeration hands out new asset objects; the same file
// keeps its URL, so the URL is what tells two assets apart.
class AlbumAsset {
public:
    explicit AlbumAsset(std::string path);

    AssetType type() const { return type_; }
    // "assets-library://asset/asset.JPG?id=...&ext=JPG", the same for every asset of one file.
    std::string url() const;
    AssetRepresentation defaultRepresentation() const { return AssetRepresentation(path_); }
    // A small square of the middle of the picture (150 x 150 pixels at scale 2), for grids.
    std::shared_ptr<Image> thumbnail() const;
    // The whole picture at most 256 pixels on its longer side (scale 1).
    std::shared_ptr<Image> aspectRatioThumbnail() const;

private:
    std::string path_;
    AssetType type_;
};

} // namespace platform
