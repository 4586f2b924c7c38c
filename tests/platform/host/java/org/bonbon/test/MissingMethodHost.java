package org.bonbon.test;

/** A host without "shareApp". */
public final class MissingMethodHost {
    private MissingMethodHost() {}

    public static boolean WatchRewardVideo() {
        Calls.record("MissingMethodHost.WatchRewardVideo");
        return true;
    }

    public static void showRewardVideo() {
        Calls.record("MissingMethodHost.showRewardVideo");
    }

    public static void loadRewardedVideoAd() {
        Calls.record("MissingMethodHost.loadRewardedVideoAd");
    }

    public static void loadIntestial() {
        Calls.record("MissingMethodHost.loadIntestial");
    }

    public static void showIntestial() {
        Calls.record("MissingMethodHost.showIntestial");
    }

    public static void rateMe() {
        Calls.record("MissingMethodHost.rateMe");
    }

    public static void privacy() {
        Calls.record("MissingMethodHost.privacy");
    }

    public static void closeApp() {
        Calls.record("MissingMethodHost.closeApp");
    }
}
