package org.bonbon.game;

import android.app.Activity;
import android.os.Bundle;

import org.libsdl.app.SDLActivity;

/**
 * The game's host activity. SDL's activity runs the native game and turns the lifecycle and
 * input into SDL events: onPause and onResume become the engine's background and foreground,
 * touches become finger events, the back key becomes SDLK_AC_BACK (the game traps it).
 *
 * <p>The game calls the static methods below through JNI, by name and signature, on its own
 * thread. They return at once; the work runs on the UI thread, in the services a real build
 * plugs in with {@link #setServices}: the ad network, the store page, the privacy page and
 * sharing. Without services every call does nothing and no video is offered.
 */
public class AppActivity extends SDLActivity {

    /** What a real build adds. Called on the UI thread, except {@link #rewardedVideoReady}. */
    public interface Services {
        /** Called on the game's thread: answer at once from what is already loaded. */
        boolean rewardedVideoReady();
        void showRewardedVideo(Activity activity);
        void loadRewardedVideo(Activity activity);
        void loadInterstitial(Activity activity);
        void showInterstitial(Activity activity);
        void openStorePage(Activity activity);
        void openPrivacyPage(Activity activity);
        void shareApp(Activity activity);
    }

    private static volatile AppActivity current;
    private static volatile Services services;

    public static void setServices(Services s) {
        services = s;
    }

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "main"};
    }

    /**
     * SDL hands these to the game's main as its arguments: progress lives in the app's files
     * dir, and the asset root is the copy of the APK's assets kept there (the game reads
     * plain files; the APK's assets are not).
     */
    @Override
    protected String[] getArguments() {
        final String files = getFilesDir().getAbsolutePath();
        return new String[] {"--data-dir", files, "--assets", files + "/assets"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        current = this;
        super.onCreate(savedInstanceState);
    }

    @Override
    protected void onDestroy() {
        if (current == this) current = null;
        super.onDestroy();
    }

    /**
     * The back key belongs to the game: SDL hands it over as SDLK_AC_BACK (the game traps it),
     * each screen goes one back, and the title screen asks for closeApp. The activity never
     * finishes on the key by itself.
     */
    @Override
    public void onBackPressed() {}

    /** Runs `work` with the services on the UI thread; nothing when either is missing. */
    private interface Work {
        void run(Services s, Activity a);
    }

    private static void onUiThread(final Work work) {
        final AppActivity activity = current;
        final Services s = services;
        if (activity == null || s == null) return;
        activity.runOnUiThread(() -> work.run(s, activity));
    }

    // The calls of the game. Their names and signatures are what the game looks up.

    public static boolean WatchRewardVideo() {
        final Services s = services;
        return s != null && s.rewardedVideoReady();
    }

    public static void showRewardVideo() {
        onUiThread(Services::showRewardedVideo);
    }

    public static void loadRewardedVideoAd() {
        onUiThread(Services::loadRewardedVideo);
    }

    public static void loadIntestial() {
        onUiThread(Services::loadInterstitial);
    }

    public static void showIntestial() {
        onUiThread(Services::showInterstitial);
    }

    public static void rateMe() {
        onUiThread(Services::openStorePage);
    }

    public static void privacy() {
        onUiThread(Services::openPrivacyPage);
    }

    public static void shareApp() {
        onUiThread(Services::shareApp);
    }

    /** The back key on the title screen: the activity ends, and SDL ends the game with it. */
    public static void closeApp() {
        final AppActivity activity = current;
        if (activity != null) activity.runOnUiThread(activity::finish);
    }
}
