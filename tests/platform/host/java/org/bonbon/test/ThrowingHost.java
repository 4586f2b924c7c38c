package org.bonbon.test;

/** A host whose WatchRewardVideo and showIntestial throw once they are reached. */
public final class ThrowingHost {
    private ThrowingHost() {}

    public static boolean WatchRewardVideo() {
        Calls.record("ThrowingHost.WatchRewardVideo");
        throw new IllegalStateException("no ad network");
    }

    public static void showIntestial() {
        Calls.record("ThrowingHost.showIntestial");
        throw new RuntimeException("interstitial failed");
    }

    public static void showRewardVideo() {
        Calls.record("ThrowingHost.showRewardVideo");
    }

    public static void loadRewardedVideoAd() {
        Calls.record("ThrowingHost.loadRewardedVideoAd");
    }

    public static void loadIntestial() {
        Calls.record("ThrowingHost.loadIntestial");
    }

    public static void rateMe() {
        Calls.record("ThrowingHost.rateMe");
    }

    public static void privacy() {
        Calls.record("ThrowingHost.privacy");
    }

    public static void shareApp() {
        Calls.record("ThrowingHost.shareApp");
    }

    public static void closeApp() {
        Calls.record("ThrowingHost.closeApp");
    }
}
