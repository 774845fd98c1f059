// Zorvik's start-up: the application, its look, the one window, the loop.

#include "FrameReport.h"
#include "Notice.h"
#include "Style.h"
#include "Unit1.h"
#include "WindowTexts.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (!ApplyIcebergClassico())
        ShowNotice(nullptr, {Notice::Kind::Error, report::ErrorBoxText(report::window_text::StyleNotLoaded)});
    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
