#pragma once

// Told by the review form once the server has taken the review.
class QXCourseCommentsViewControllerDelegate {
public:
    virtual ~QXCourseCommentsViewControllerDelegate() = default;

    virtual void CommentSuccess() = 0;
};
