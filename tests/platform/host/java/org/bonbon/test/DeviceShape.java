package org.bonbon.test;

/**
 * Java first, as on a device: the host activity is created, the game's library is loaded
 * (the VM runs its JNI_OnLoad), and the game's start makes every host call from this thread
 * and from one of its own. Exits non-zero on the first thing that is not as it should be.
 */
public final class DeviceShape {
    private DeviceShape() {}

    private static native int startGame();

    private static void expect(boolean ok, String what) {
        if (!ok) {
            System.err.println("device shape: " + what);
            System.exit(1);
        }
    }

    public static void main(String[] args) {
        Harness.start(true);
        Harness.setVideoReady(true);
        System.load(args[0]);
        int rounds = startGame();
        expect(rounds != -1, "JNI_OnLoad did not hand the host class over");
        expect((rounds & 0xffff) == 0xff, "calls on the Java thread: " + Integer.toBinaryString(rounds & 0xffff));
        expect((rounds >>> 16) == 0xff, "calls on a native thread: " + Integer.toBinaryString(rounds >>> 16));
        String[] services = {"showRewardedVideo", "loadRewardedVideo", "loadInterstitial", "showInterstitial",
                             "openStorePage", "openPrivacyPage", "shareApp", "rewardedVideoReady"};
        for (String s : services) expect(Calls.count(s) == 2, s + " reached " + Calls.count(s) + " times");
        expect(Calls.threadOf("openStorePage").equals("bonbon host call"), "the native thread was not attached");
        expect(Harness.finishing(), "closeApp did not finish the activity");
        Harness.stop();
        System.out.println("device shape: ok");
    }
}
