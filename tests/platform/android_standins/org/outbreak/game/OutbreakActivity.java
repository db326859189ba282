// Stand-in for the game's activity: the same static members, recording what the native side asked.
package org.outbreak.game;

public class OutbreakActivity {
    public static int safeInsetLeft = 0;
    public static int safeInsetTop = 0;
    public static int safeInsetRight = 0;
    public static int safeInsetBottom = 0;

    public static String lastUrl = "";
    public static int urlsOpened = 0;
    public static boolean viewerAvailable = true;
    public static int lastVibrationMs = 0;
    public static int vibrations = 0;

    public static boolean openUrl(String url) {
        if (url.startsWith("https://throws.")) throw new IllegalStateException("no activity for " + url);
        lastUrl = url;
        urlsOpened++;
        return viewerAvailable;
    }

    public static void vibrate(int milliseconds) {
        lastVibrationMs = milliseconds;
        vibrations++;
    }
}
