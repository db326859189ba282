/*
 * Builds the message in one string, reserving 16 bytes beyond the texts: four for punctuation,
 * twelve for digits.
 */
#include "engine/scene/yaml_error.h"

namespace ob::yaml {

std::string errorAt(std::string_view file, Mark mark, std::string_view what) {
    std::string out;
    out.reserve(file.size() + what.size() + 16);
    out.append(file).append(":").append(std::to_string(mark.line)).append(":");
    out.append(std::to_string(mark.column)).append(": ").append(what);
    return out;
}

}  // namespace ob::yaml
