package android.os;

/** A stand-in of Android's Bundle: the host activity only passes it on. */
public final class Bundle {}
