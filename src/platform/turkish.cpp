/*
 * Sets Turkish as the default locale and installs Qt's Turkish qtbase translator, owned by the
 * application. A failed load deletes the translator and returns false.
 */
#include "turkish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

bool useTurkish(QCoreApplication &app)
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    QLocale::setDefault(turkish);
    auto *translator = new QTranslator(&app);
    if (!translator->load(turkish, u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
