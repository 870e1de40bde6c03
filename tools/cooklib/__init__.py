"""Cooking library: turns the editable sources under assets/ into the game's resources."""
