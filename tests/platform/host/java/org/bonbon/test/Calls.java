package org.bonbon.test;

import java.util.HashMap;
import java.util.Map;

/** Counts the calls that reached Java, by name, and remembers the thread of the last one. */
public final class Calls {
    private static final Map<String, Integer> counts = new HashMap<>();
    private static final Map<String, String> threads = new HashMap<>();

    private Calls() {}

    public static synchronized void record(String name) {
        counts.merge(name, 1, Integer::sum);
        threads.put(name, Thread.currentThread().getName());
    }

    public static synchronized int count(String name) {
        return counts.getOrDefault(name, 0);
    }

    public static synchronized String threadOf(String name) {
        return threads.getOrDefault(name, "");
    }

    public static synchronized void reset() {
        counts.clear();
        threads.clear();
    }
}
