#pragma once

// What a training-hub entry and its card stand for; the server sends it as "trainingId" and a
// card keeps it as its type.
enum QXTrainingKind : int {
    QXTrainingKindMyCourse = 1,
    QXTrainingKindPrivateCustom = 2,
    QXTrainingKindOnlineCourse = 3,
    QXTrainingKindOfflineCourse = 4,
    QXTrainingKindActivity = 5,
    QXTrainingKindOnlineEvent = 6,
};
