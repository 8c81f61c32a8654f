// The font configuration the program starts with: only the fonts it carries, the system's when a
// text needs them.
#pragma once

#include <QString>

namespace art {

// Call before the application object exists. Gives fontconfig a configuration made in memory
// that lists no system fonts, so that it neither parses the system's configuration files nor
// lists every installed font before the first frame; the carried fonts are added to it as
// application fonts. A configuration the user names in FONTCONFIG_FILE or FONTCONFIG_PATH is
// left to take effect as usual.
void UseOwnFontConfig();

// Call with a text before it is laid out. When a character of it is in none of the carried fonts,
// the system's fonts are made known first (once), so that Qt draws that character in one of them;
// true when this call made them known, and text laid out before must then be laid out again.
bool CoverText(const QString& text);

} // namespace art
