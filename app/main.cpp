// Zorvik's start-up: the application, its look, the one window, the loop.
// `zorvik FILE` opens the file in the window as «Открыть…» would.

#include "FrameReport.h"
#include "Notice.h"
#include "QtTranslations.h"
#include "Style.h"
#include "Unit1.h"
#include "WindowTexts.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    InstallQtTranslations(app);
    if (!ApplyIcebergClassico())
        ShowNotice(nullptr, {Notice::Kind::Error, report::ErrorBoxText(report::window_text::StyleNotLoaded)});
    TForm1 Form1;
    Form1.show();
    if (const QStringList arguments = QApplication::arguments(); arguments.size() > 1) Form1.openFile(arguments.at(1));
    return QApplication::exec();
}
