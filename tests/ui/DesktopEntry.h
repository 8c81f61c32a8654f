// The game's menu entry as desktops read it: its id (the file name without .desktop) and the keys
// of its [Desktop Entry] group that pair a window with it.
#pragma once

#include <fstream>
#include <map>
#include <string>

namespace zelp::test {

struct DesktopEntry {
    std::string id;
    std::map<std::string, std::string> keys; // untranslated keys only

    std::string key(const std::string& name) const {
        const auto found = keys.find(name);
        return found == keys.end() ? std::string() : found->second;
    }
};

// The entry in that file; with an empty id when the file cannot be read.
inline DesktopEntry ReadDesktopEntry(const std::string& path) {
    DesktopEntry entry;
    std::ifstream file(path);
    if (!file)
        return entry;
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::string suffix = ".desktop";
    if (name.size() > suffix.size() && name.ends_with(suffix))
        entry.id = name.substr(0, name.size() - suffix.size());
    bool inGroup = false;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with('['))
            inGroup = line == "[Desktop Entry]";
        else if (const auto equals = line.find('=');
                 inGroup && equals != std::string::npos && !line.starts_with('#'))
            entry.keys.emplace(line.substr(0, equals), line.substr(equals + 1));
    }
    return entry;
}

} // namespace zelp::test
