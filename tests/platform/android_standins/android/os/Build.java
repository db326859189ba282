// Stand-in for the platform class the bridge reads the API level from; tests set SDK_INT.
package android.os;

public class Build {
    public static class VERSION {
        public static int SDK_INT = 28;
        public static String RELEASE = "9";
    }
}
