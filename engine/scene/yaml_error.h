#pragma once
// The one shape of a data error: "file:line:column: what". Every reader of YAML data builds its messages
// here, so tools and editors can jump to the place.
#include <string>
#include <string_view>

namespace ob::yaml {

/// A position in the source text, counted from 1 as editors show it (column in characters).
struct Mark {
    int line = 1;
    int column = 1;
};

/// "file:line:column: what". A whole-file problem (missing, too large) uses the default mark, 1:1.
std::string errorAt(std::string_view file, Mark mark, std::string_view what);

/// Writes the first error of one reader pass over a file into `out` (what `out` held before is replaced,
/// later errors are dropped). `fail` always returns false, so a check reads
/// `return errors.fail(node.mark(), "...")`. The file name is not copied: it must outlive the sink.
class ErrorSink {
public:
    ErrorSink(std::string_view file, std::string& out) : file_(file), out_(out) {}

    bool fail(Mark at, std::string_view what) {
        if (!failed_) out_ = errorAt(file_, at, what);
        failed_ = true;
        return false;
    }
    bool ok() const { return !failed_; }
    std::string_view file() const { return file_; }

private:
    std::string_view file_;
    std::string& out_;
    bool failed_ = false;
};

}  // namespace ob::yaml
