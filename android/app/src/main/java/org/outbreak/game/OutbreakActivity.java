package org.outbreak.game;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.Intent;
import android.net.Uri;
import android.os.Build;
import android.os.Bundle;
import android.os.VibrationEffect;
import android.os.Vibrator;
import android.view.DisplayCutout;
import android.view.View;
import android.view.WindowInsets;
import android.view.WindowManager;

import org.libsdl.app.SDLActivity;

/**
 * SDL's activity with the few services the game asks for through JNI (engine/platform/android): its
 * static members are read and called from the game's thread, so they touch nothing but thread-safe
 * platform calls and volatile fields.
 */
public class OutbreakActivity extends SDLActivity {
    /** The screen edges the display cut-out covers, in pixels; the game keeps its UI inside them. */
    public static volatile int safeInsetLeft = 0;
    public static volatile int safeInsetTop = 0;
    public static volatile int safeInsetRight = 0;
    public static volatile int safeInsetBottom = 0;

    private static volatile Activity current;

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        current = this;
        if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.P) {
            // Draw under the cut-out too; the game keeps its buttons out of it by the insets below.
            WindowManager.LayoutParams attributes = getWindow().getAttributes();
            attributes.layoutInDisplayCutoutMode =
                    WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES;
            getWindow().setAttributes(attributes);
        }
        getWindow().getDecorView().setOnApplyWindowInsetsListener(new View.OnApplyWindowInsetsListener() {
            @Override
            public WindowInsets onApplyWindowInsets(View view, WindowInsets insets) {
                readCutout(insets);
                return view.onApplyWindowInsets(insets);
            }
        });
    }

    @Override
    protected void onDestroy() {
        if (current == this) current = null;
        super.onDestroy();
    }

    private static void readCutout(WindowInsets insets) {
        if (Build.VERSION.SDK_INT < Build.VERSION_CODES.P) return;
        DisplayCutout cutout = insets.getDisplayCutout();
        safeInsetLeft = cutout != null ? cutout.getSafeInsetLeft() : 0;
        safeInsetTop = cutout != null ? cutout.getSafeInsetTop() : 0;
        safeInsetRight = cutout != null ? cutout.getSafeInsetRight() : 0;
        safeInsetBottom = cutout != null ? cutout.getSafeInsetBottom() : 0;
    }

    /** Opens a web page or a mail link in the app the user chose for it; false when there is none. */
    public static boolean openUrl(String url) {
        Activity activity = current;
        if (activity == null) return false;
        try {
            Intent intent = new Intent(Intent.ACTION_VIEW, Uri.parse(url));
            intent.addFlags(Intent.FLAG_ACTIVITY_NEW_TASK);
            activity.startActivity(intent);
            return true;
        } catch (ActivityNotFoundException e) {
            return false;
        }
    }

    /** Runs the vibrator for a number of milliseconds (the game checks the player's setting first). */
    public static void vibrate(int milliseconds) {
        Activity activity = current;
        if (activity == null) return;
        Vibrator vibrator = (Vibrator) activity.getSystemService(Context.VIBRATOR_SERVICE);
        if (vibrator == null || !vibrator.hasVibrator()) return;
        if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.O) {
            vibrator.vibrate(VibrationEffect.createOneShot(milliseconds, VibrationEffect.DEFAULT_AMPLITUDE));
        } else {
            vibrator.vibrate(milliseconds);
        }
    }
}
