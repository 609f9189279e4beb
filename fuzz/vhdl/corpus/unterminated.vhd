entity U is attribute A of U : entity is "open
end U;