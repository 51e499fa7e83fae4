#include "foundation/setting_value.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "platform/ini_file.h"

#include <QString>

std::string SettingValueOf(std::string_view typed, TFieldBlanks blanks) {
    const std::string text(typed);
    if (blanks == TFieldBlanks::MayMeanSomething) return text;
    return QString::fromStdString(text).trimmed().toStdString();
}

std::string SettingValueRefusal(const std::string& value, TValueRefused refused) {
    if (platform::ProfileValueReadsBack(value)) return {};
    // The value as the message shows it: its first characters, on one line.
    constexpr int kShown = 60;
    QString shown = QString::fromStdString(value);
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    if (shown.size() > kShown) shown = shown.left(kShown) + QStringLiteral("...");
    // "Cancel" only where there is a Cancel: elsewhere the message says what happens.
    const int text = refused == TValueRefused::DialogStaysOpen ? strid::SettingNotHeldAsTyped
                     : refused == TValueRefused::FieldKept     ? strid::SettingNotHeldFieldKept
                                                               : strid::SettingNotHeldUsedHere;
    return qorUtil::FormatC(LoadStr(text).c_str(), shown.toStdString().c_str(),
                            static_cast<long long>(platform::kMaxProfileValueChars));
}
