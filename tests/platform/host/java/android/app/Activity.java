package android.app;

import android.os.Bundle;

import java.io.File;

/**
 * A stand-in of Android's Activity, only what the host activity uses, so its names and
 * signatures compile here. Work posted to the UI thread runs at once on the caller's thread.
 */
public class Activity {
    private boolean finishing;

    protected void onCreate(Bundle savedInstanceState) {}

    protected void onPause() {}

    protected void onResume() {}

    protected void onDestroy() {}

    public void onBackPressed() {
        finish();
    }

    public void finish() {
        finishing = true;
    }

    public boolean isFinishing() {
        return finishing;
    }

    public File getFilesDir() {
        return new File("/data/user/0/org.bonbon.game/files");
    }

    public final void runOnUiThread(Runnable action) {
        action.run();
    }
}
