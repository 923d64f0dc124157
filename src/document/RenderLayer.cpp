// Placeholder until the drawing routine lands.
