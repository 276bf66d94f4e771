/*
 * Casts the shown screen to the details controller of the asked kind and then compares its course
 * id, so a failed test says whether the kind or the id was wrong.
 */
#pragma once

#include "course/offline/QXOfflineDetailsViewController.h"
#include "course/video/QXCourseDetailsViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Whether a course row opened the details of its kind (video or offline) for the id.
inline ::testing::AssertionResult isCourseDetails(const std::shared_ptr<platform::ViewController>& screen, bool video,
                                                  const std::string& id)
{
    std::string shown;
    if (video) {
        // The cast gives null for a null screen as well as for a controller of the other kind, so
        // both end in the same failure text.
        auto details = std::dynamic_pointer_cast<QXCourseDetailsViewController>(screen);
        if (!details)
            return ::testing::AssertionFailure() << "no video course details";
        shown = details->courseId();
    } else {
        auto details = std::dynamic_pointer_cast<QXOfflineDetailsViewController>(screen);
        if (!details)
            return ::testing::AssertionFailure() << "no offline course details";
        shown = details->courseId();
    }
    if (shown != id)
        return ::testing::AssertionFailure() << "the details of course " << shown << ", not " << id;
    return ::testing::AssertionSuccess();
}
