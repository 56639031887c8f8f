#include "usersettings.h"

using namespace Qt::StringLiterals;

std::unique_ptr<QSettings> userSettings()
{
    return std::make_unique<QSettings>(QSettings::UserScope, u"Tovarmesk"_s, u"TovarmeskArsiv"_s);
}
