/*
 * Looks for a qtbase translation in two folders and installs the first that loads.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallQtTranslations(QCoreApplication& application, const QLocale& locale) {
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    auto* translator = new QTranslator(&application);
    // Language is the outer loop, so the user's own language in the second folder still wins over
    // Russian in the first.
    for (const QLocale& language : {locale, QLocale(QLocale::Russian, QLocale::Russia)})
        for (const QString& folder : folders)
            if (translator->load(language, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
                return QCoreApplication::installTranslator(translator);
    delete translator;
    return false;
}
