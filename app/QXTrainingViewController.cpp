#include "app/QXTrainingViewController.h"

void QXTrainingViewController::viewDidLoad()
{
    QXViewController::viewDidLoad();
    setTitle("训练");
}
