/*
 * Reaches static Java members by name through JNI. Each request gets the current thread's
 * environment, looks up the class, then the member by its type signature, and checks for a pending
 * exception after each step that can throw. The two call methods share withStaticMethod(), which
 * converts the argument and takes the actual call as a callable; staticIntField() follows the same
 * steps for a field. Local references are released by scope, so early returns leave none behind.
 */
#include "engine/platform/android/jni_runtime.h"

#include <jni.h>

#include "engine/core/log.h"

namespace ob::jni {

namespace {

JNIEnv* attachedEnv(void* vmPointer) {
    auto* vm = static_cast<JavaVM*>(vmPointer);
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint rc = vm->GetEnv(&env, JNI_VERSION_1_6);
    // A JNIEnv belongs to one thread, so it is asked for on every call and not stored. A thread
    // the VM does not know yet is attached here.
    if (rc == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
    } else if (rc != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

/// Logs and clears a pending Java exception; true when there was one.
bool failedWithException(JNIEnv* env, std::string_view what) {
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before the description is fetched, because JNI permits very few calls while an
    // exception is pending; `thrown` keeps the object reachable.
    env->ExceptionClear();
    std::string text = "(no description)";
    if (jclass type = env->GetObjectClass(thrown)) {
        jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
        auto described = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
        // Looking up or running toString() can itself throw; that second exception is dropped and
        // the placeholder text is logged.
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (described) {
            if (const char* chars = env->GetStringUTFChars(described, nullptr)) {
                text = chars;
                env->ReleaseStringUTFChars(described, chars);
            }
            env->DeleteLocalRef(described);
        }
        env->DeleteLocalRef(type);
    }
    env->DeleteLocalRef(thrown);
    log::error("android bridge: ", what, ": ", text);
    return true;
}

/// A class looked up by name, released when this goes out of scope.
class ClassHandle {
public:
    ClassHandle(JNIEnv* env, std::string_view className) : env_(env) {
        cls_ = env->FindClass(binaryClassName(className).c_str());
        // The exception check comes first so that a failed lookup is logged and cleared;
        // afterwards a null handle alone marks the failure.
        if (failedWithException(env, std::string(className)) || !cls_) cls_ = nullptr;
    }
    ~ClassHandle() {
        if (cls_) env_->DeleteLocalRef(cls_);
    }
    ClassHandle(const ClassHandle&) = delete;
    ClassHandle& operator=(const ClassHandle&) = delete;
    jclass get() const { return cls_; }

private:
    JNIEnv* env_;
    jclass cls_ = nullptr;
};

std::string_view signatureOf(const Arg& arg) {
    // The cases follow the order of alternatives in Arg: int, bool, then string. Reordering the
    // variant would pair values with the wrong signature.
    switch (arg.index()) {
        case 0:
            return "I";
        case 1:
            return "Z";
        default:
            return "Ljava/lang/String;";
    }
}

/// A call's Java argument; a String argument holds a local reference until the call is over.
class JavaArg {
public:
    JavaArg(JNIEnv* env, const Arg& arg) : env_(env) {
        if (const int* i = std::get_if<int>(&arg)) {
            value_.i = *i;
        } else if (const bool* b = std::get_if<bool>(&arg)) {
            value_.z = *b ? JNI_TRUE : JNI_FALSE;
        } else {
            text_ = env->NewStringUTF(std::get<std::string>(arg).c_str());
            // The jvalue holds the same reference as text_, which stays valid until the destructor
            // deletes it.
            value_.l = text_;
        }
    }
    ~JavaArg() {
        if (text_) env_->DeleteLocalRef(text_);
    }
    JavaArg(const JavaArg&) = delete;
    JavaArg& operator=(const JavaArg&) = delete;
    // Index 2 is the string, the one kind whose conversion can fail; numbers and booleans are
    // ready at once.
    bool ready(const Arg& arg) const { return arg.index() != 2 || text_; }
    const jvalue* values() const { return &value_; }

private:
    JNIEnv* env_;
    jstring text_ = nullptr;
    jvalue value_{};
};

/// Runs `call(env, cls, method, args)` on the static method `method` of `className` taking `arg` and
/// returning `returns` (a JNI type letter); false on any failure.
template <class Call>
bool withStaticMethod(void* vm, std::string_view className, std::string_view method, const Arg& arg,
                      char returns, Call&& call) {
    const std::string what = std::string(className) + "." + std::string(method);
    // The text goes to JNI as a C string, which would end at the first NUL and silently lose the
    // rest.
    if (const std::string* s = std::get_if<std::string>(&arg); s && s->find('\0') != std::string::npos) {
        log::error("android bridge: ", what, ": text argument holds a NUL byte");
        return false;
    }
    JNIEnv* env = attachedEnv(vm);
    if (!env) {
        log::error("android bridge: ", what, ": no Java VM on this thread");
        return false;
    }
    ClassHandle cls(env, className);
    if (!cls.get()) return false;
    // An int argument with a void return gives "(I)V"; a string with a boolean return gives
    // "(Ljava/lang/String;)Z".
    const std::string signature = "(" + std::string(signatureOf(arg)) + ")" + returns;
    jmethodID id = env->GetStaticMethodID(cls.get(), std::string(method).c_str(), signature.c_str());
    if (failedWithException(env, what) || !id) return false;
    JavaArg javaArg(env, arg);
    // Checked before the call, since Java code must not be entered with an exception pending or a
    // string that was never made.
    if (failedWithException(env, what) || !javaArg.ready(arg)) return false;
    call(env, cls.get(), id, javaArg.values());
    // The callable reports nothing itself; an exception thrown by the Java method shows up only
    // here.
    return !failedWithException(env, what);
}

}  // namespace

std::string binaryClassName(std::string_view className) {
    std::string name(className);
    // Only dots change, so the '$' before a nested class survives.
    for (char& c : name)
        if (c == '.') c = '/';
    return name;
}

std::optional<int> Runtime::staticIntField(std::string_view className, std::string_view field) const {
    const std::string what = std::string(className) + "." + std::string(field);
    JNIEnv* env = attachedEnv(vm_);
    if (!env) {
        log::error("android bridge: ", what, ": no Java VM on this thread");
        return std::nullopt;
    }
    ClassHandle cls(env, className);
    if (!cls.get()) return std::nullopt;
    // "I" is the JNI signature of int; a field of the same name but another type is not found.
    jfieldID id = env->GetStaticFieldID(cls.get(), std::string(field).c_str(), "I");
    if (failedWithException(env, what) || !id) return std::nullopt;
    const jint value = env->GetStaticIntField(cls.get(), id);
    if (failedWithException(env, what)) return std::nullopt;
    return int(value);
}

bool Runtime::callStaticVoid(std::string_view className, std::string_view method, const Arg& arg) const {
    return withStaticMethod(vm_, className, method, arg, 'V',
                            [](JNIEnv* env, jclass cls, jmethodID id, const jvalue* args) {
                                env->CallStaticVoidMethodA(cls, id, args);
                            });
}

std::optional<bool> Runtime::callStaticBoolean(std::string_view className, std::string_view method,
                                               const Arg& arg) const {
    // Kept apart from `called`, so that a Java method answering false differs from a call that
    // failed, which returns empty.
    jboolean result = JNI_FALSE;
    const bool called = withStaticMethod(vm_, className, method, arg, 'Z',
                                         [&](JNIEnv* env, jclass cls, jmethodID id, const jvalue* args) {
                                             result = env->CallStaticBooleanMethodA(cls, id, args);
                                         });
    if (!called) return std::nullopt;
    return result == JNI_TRUE;
}

}  // namespace ob::jni
