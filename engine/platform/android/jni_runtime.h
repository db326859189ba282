#pragma once
// Calls into the Java runtime through JNI, for what SDL does not offer on Android: the SDK level, the
// runtime's exit and our activity's services. Class names are Java's, with dots or slashes and '$'
// before a nested class ("android.os.Build$VERSION"). Each call looks the class up, does its one thing
// and releases the class handle again, also when it fails; a Java exception is logged with its text and
// cleared, and the call reports the failure. No JNI type appears here: the VM is passed as a pointer.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ob::jni {

/// One argument of a static call: Java int, boolean or String (UTF-8 text without NUL bytes).
using Arg = std::variant<int, bool, std::string>;

class Runtime {
public:
    /// `javaVm` is the process's JavaVM* (not owned; must outlive this object). A call made on a thread
    /// the VM does not know attaches that thread.
    explicit Runtime(void* javaVm) : vm_(javaVm) {}

    /// The static int field `field` of `className`; empty (logged) when the class or field is missing.
    std::optional<int> staticIntField(std::string_view className, std::string_view field) const;
    /// Calls the static void method `method` taking `arg`. False (logged) when the class or method is
    /// missing or the call throws.
    bool callStaticVoid(std::string_view className, std::string_view method, const Arg& arg) const;
    /// Calls the static boolean method `method` taking `arg`; empty (logged) on failure.
    std::optional<bool> callStaticBoolean(std::string_view className, std::string_view method,
                                          const Arg& arg) const;

private:
    void* vm_;
};

/// The name JNI looks classes up by: "android.os.Build$VERSION" becomes "android/os/Build$VERSION".
std::string binaryClassName(std::string_view className);

}  // namespace ob::jni
