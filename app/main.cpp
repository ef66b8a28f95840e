#include "app/PlumoApplication.h"
#include "view3d/ThreeDWidget.h"

#include <QSurfaceFormat>

int main(int argc, char *argv[])
{
    // Display lists need a compatibility context; the default must be set before the application.
    QSurfaceFormat::setDefaultFormat(ThreeDWidget::compatibilityFormat());
    PlumoApplication app(argc, argv);
    return app.exec();
}
