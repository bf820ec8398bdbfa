#pragma once
/// Registers the settings menu's and the document pages' components.
void RegisterRegulationTypes();
