#include "usersettings.h"

using namespace Qt::StringLiterals;

std::unique_ptr<QSettings> userSettings()
{
    // The default format: the registry on Windows, a file elsewhere, unless a test run has asked for
    // files in a folder of its own.
    return std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope,
                                       u"Tovarmesk"_s, u"TovarmeskArsiv"_s);
}
