package org.bonbon.test;

import android.app.Activity;

import org.bonbon.game.AppActivity;

/** Creates the host activity with services that record what reaches them. */
public final class Harness {
    private static TestActivity activity;

    // The lifecycle calls are protected: the system makes them, here a subclass does.
    private static final class TestActivity extends AppActivity {
        void create() {
            onCreate(null);
        }

        void pause() {
            onPause();
        }

        void resume() {
            onResume();
        }

        void destroy() {
            onDestroy();
        }

        String[] libraries() {
            return getLibraries();
        }

        String[] arguments() {
            return getArguments();
        }
    }
    static volatile boolean videoReady;

    private Harness() {}

    static final class RecordingServices implements AppActivity.Services {
        private static void seen(String name, Activity a) {
            Calls.record(a == activity ? name : name + " (another activity)");
        }

        @Override
        public boolean rewardedVideoReady() {
            Calls.record("rewardedVideoReady");
            return videoReady;
        }

        @Override
        public void showRewardedVideo(Activity a) {
            seen("showRewardedVideo", a);
        }

        @Override
        public void loadRewardedVideo(Activity a) {
            seen("loadRewardedVideo", a);
        }

        @Override
        public void loadInterstitial(Activity a) {
            seen("loadInterstitial", a);
        }

        @Override
        public void showInterstitial(Activity a) {
            seen("showInterstitial", a);
        }

        @Override
        public void openStorePage(Activity a) {
            seen("openStorePage", a);
        }

        @Override
        public void openPrivacyPage(Activity a) {
            seen("openPrivacyPage", a);
        }

        @Override
        public void shareApp(Activity a) {
            seen("shareApp", a);
        }
    }

    public static void start(boolean withServices) {
        Calls.reset();
        videoReady = false;
        activity = new TestActivity();
        activity.create();
        AppActivity.setServices(withServices ? new RecordingServices() : null);
    }

    public static void setVideoReady(boolean ready) {
        videoReady = ready;
    }

    public static boolean finishing() {
        return activity != null && activity.isFinishing();
    }

    /** Whether onPause and onResume reach SDL's activity, which turns them into the engine's background and foreground. */
    public static boolean lifecycleReachesSdl() {
        activity.pause();
        boolean paused = activity.paused;
        activity.resume();
        return paused && !activity.paused;
    }

    /** SDL loads its own library first and the game's ("main", where JNI_OnLoad is) last. */
    public static boolean librariesLoadSdlFirstAndTheGameLast() {
        String[] libs = activity.libraries();
        return libs.length > 1 && libs[0].equals("SDL2") && libs[libs.length - 1].equals("main");
    }

    /** The arguments SDL passes to the game's main, joined by spaces. */
    public static String mainArguments() {
        return String.join(" ", activity.arguments());
    }

    /** The back key reaches the game as a key; the activity must not finish on it by itself. */
    public static boolean backKeyLeavesTheActivityRunning() {
        activity.onBackPressed();
        return !activity.isFinishing();
    }

    public static void stop() {
        AppActivity.setServices(null);
        if (activity != null) activity.destroy();
        activity = null;
    }
}
