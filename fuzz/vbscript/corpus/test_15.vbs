For Each it In Host
 Host.Print it
Next
Host.Print Host.Count & Host(1)