#pragma once
// Broken content (a table, a scene, a prefab, a save): names the file, the row and the key.
#include <stdexcept>
#include <string>

namespace engine {

class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string row, std::string key, std::string what)
        : std::runtime_error(Compose(file, row, key, what)),
          file_(std::move(file)),
          row_(std::move(row)),
          key_(std::move(key)) {}
    const std::string& File() const { return file_; }
    const std::string& Row() const { return row_; }
    const std::string& Key() const { return key_; }

private:
    static std::string Compose(const std::string& file, const std::string& row, const std::string& key,
                               const std::string& what) {
        std::string s = file;
        if (!row.empty()) s += ", row " + row;
        if (!key.empty()) s += ", key \"" + key + "\"";
        return s + ": " + what;
    }
    std::string file_, row_, key_;
};

}  // namespace engine
