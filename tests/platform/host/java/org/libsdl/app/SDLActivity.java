package org.libsdl.app;

import android.app.Activity;
import android.os.Bundle;

/**
 * A stand-in of SDL's activity with the methods the host activity overrides. The real one
 * loads getLibraries() in onCreate and turns onPause/onResume into SDL's background and
 * foreground events; here it only records the lifecycle.
 */
public class SDLActivity extends Activity {
    public boolean paused;

    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    protected String[] getArguments() {
        return new String[0];
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
    }

    @Override
    protected void onPause() {
        paused = true;
        super.onPause();
    }

    @Override
    protected void onResume() {
        paused = false;
        super.onResume();
    }

    @Override
    protected void onDestroy() {
        super.onDestroy();
    }
}
