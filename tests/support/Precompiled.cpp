// The precompiled header is made from this otherwise empty source.
