# The JDK behind the javac on PATH (Debian's openjdk-17-jdk-headless): its JNI headers, which are the
# same for every processor, and, for a native build, its libjvm for the desktop Java VM of the tests.
# Sets OB_JDK_JAVAC, OB_JNI_INCLUDE_DIRS (empty when not found) and OB_JVM_LIBRARY.
# The NDK brings its own jni.h, and a phone has no libjvm to test with.
if(ANDROID)
  find_path(OB_JNI_INCLUDE_DIRS jni.h REQUIRED)
  return()
endif()
find_program(OB_JDK_JAVAC javac)
set(OB_JNI_INCLUDE_DIRS "")
if(OB_JDK_JAVAC)
  get_filename_component(ob_javac_real ${OB_JDK_JAVAC} REALPATH)
  get_filename_component(ob_jdk_home ${ob_javac_real} DIRECTORY)
  get_filename_component(ob_jdk_home ${ob_jdk_home} DIRECTORY)
  if(EXISTS ${ob_jdk_home}/include/jni.h AND EXISTS ${ob_jdk_home}/include/linux/jni_md.h)
    set(OB_JNI_INCLUDE_DIRS ${ob_jdk_home}/include ${ob_jdk_home}/include/linux)
  endif()
  find_library(OB_JVM_LIBRARY jvm PATHS ${ob_jdk_home}/lib/server NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endif()
