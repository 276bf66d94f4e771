/*
 * Gives course rows, 110 points high, their cell and opener.
 */
#include "social/QXUserOnlineViewController.h"

#include "course/video/QXCourseRow.h"

void QXUserOnlineViewController::tieRows(QXPagedList& list) { list.setRows(110, &QXCourseRow::cell, QXCourseRow::opener(*this)); }
