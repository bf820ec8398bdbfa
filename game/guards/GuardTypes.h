#pragma once
/// Registers the guards' components: guard, roster, collision manager and the two zones.
void RegisterGuardTypes();
