#pragma once

#include <cstdint>

// Told which ad of the banner was tapped, counted from 0.
class QXFoundCellDelegate {
public:
    virtual ~QXFoundCellDelegate() = default;

    virtual void onTag(std::int64_t index) = 0;
};
