#pragma once
/// Registers the shared layer's UI utilities.
void RegisterCommonUITypes();
