/*
 * Adds nothing but a title to the base step.
 */
#include "course/plan/QXDeadCustomViewController.h"

void QXDeadCustomViewController::viewDidLoad()
{
    QXPlanScreen::viewDidLoad();
    setTitle("私人定制");
}
