#pragma once

// Told when the full-screen pager has closed.
class SeeImagesViewDelegate {
public:
    virtual ~SeeImagesViewDelegate() = default;
    virtual void remSeeImage() {}
};
